// StandardHudGauge: the fill map over the background where the gradient lies below the fill.
texture BackgroundMap;
texture GaugeMap;
texture GradientMap;
float Opacity = 1.0;
float GradientPercentage = 0.0;
sampler2D BackgroundSampler = sampler_state {
  Texture = <BackgroundMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
sampler2D GaugeSampler = sampler_state {
  Texture = <GaugeMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
sampler2D GradientSampler = sampler_state {
  Texture = <GradientMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
float4 PS(float2 uv : TEXCOORD0) : COLOR0 {
  float4 background = tex2D(BackgroundSampler, uv);
  float4 fill = tex2D(GaugeSampler, uv);
  float filled = tex2D(GradientSampler, uv).r < GradientPercentage ? 1.0 : 0.0;
  float4 c = lerp(background, fill, filled * fill.a);
  return float4(c.rgb, c.a * Opacity);
}
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
