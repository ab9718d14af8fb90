// MenuValidation: the pulse over a chosen entry swells from its middle and fades as Lerper
// runs from 0 to 1; the item's opacity scales it.
texture DiffuseMap;
float Opacity = 1.0;
float Lerper = 0.0;
sampler2D DiffuseSampler = sampler_state {
  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
float4 PS(float2 uv : TEXCOORD0) : COLOR0 {
  float grow = 0.5 + 0.5 * Lerper;
  float2 p = (uv - 0.5) / grow + 0.5;
  float inside = (p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) ? 1.0 : 0.0;
  float4 c = tex2D(DiffuseSampler, p);
  return float4(c.rgb, c.a * inside * Opacity * (1.0 - Lerper));
}
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
