// StandardHud: a HUD bitmap, its texture times the item's opacity.
texture DiffuseMap;
float Opacity = 1.0;
sampler2D DiffuseSampler = sampler_state {
  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
float4 PS(float2 uv : TEXCOORD0) : COLOR0 {
  float4 c = tex2D(DiffuseSampler, uv);
  return float4(c.rgb, c.a * Opacity);
}
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
